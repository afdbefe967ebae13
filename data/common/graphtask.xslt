<?xml version="1.0" encoding="UTF-8"?>
<!-- Graph and number-axis task pages as pupils see them. The lesson
     constructor's views load graphtask_teacher.xslt wherever a page names
     this file; the file itself is never changed. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="graphtaskbase.xslt"/>
  <xsl:variable name="_teacher" select="false()"/>
</xsl:stylesheet>
