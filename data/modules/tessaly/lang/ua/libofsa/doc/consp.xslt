<?xml version="1.0" encoding="utf-8"?>
<!-- Summary pages of this library. Printing points the include at the print
     sheet of summaries. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="../../../../../../kernel/data/common/conspbase.xslt"/>
</xsl:stylesheet>
