<?xml version="1.0" encoding="UTF-8"?>
<!--
  The library page of the lesson constructor: biblio.xml (LIBRARIES of
  LIBRARY with path, name, id, alt) with each library's table of contents
  opened by document() and shown as a tree. Libraries and themes are
  headings (ctType "book"); entries and summary pages are links that the
  content view knows by itemType "treeLeaf", ctType, href, delStatus and,
  on the library around them, srchref (the library's toc.xml). The
  teacher's lessons (id "iblio4") may also be opened for editing (editable,
  meHref). Paths are written plain, with "/".
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="../../common/tocbase.xslt"/>
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>Бібліотеки</title>
        <xsl:call-template name="toc-css"/>
      </head>
      <body>
        <xsl:variable name="root">
          <xsl:call-template name="install-root">
            <xsl:with-param name="libraries" select="LIBRARIES"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:apply-templates select="LIBRARIES/LIBRARY">
          <xsl:with-param name="root" select="string($root)"/>
        </xsl:apply-templates>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="LIBRARY">
    <xsl:param name="root"/>
    <xsl:variable name="tocPath" select="translate(@path, '\', '/')"/>
    <xsl:variable name="encoded">
      <xsl:call-template name="load-path"><xsl:with-param name="path" select="@path"/></xsl:call-template>
    </xsl:variable>
    <xsl:variable name="toc" select="document(string($encoded))"/>
    <details class="library" open="open" srchref="{$tocPath}" id="{@id}">
      <summary class="library-name" ctType="book" title="{@alt}"><xsl:value-of select="@name"/></summary>
      <xsl:choose>
        <xsl:when test="@id = 'biblio1'">
          <xsl:variable name="folder" select="substring($tocPath, 1, string-length($tocPath) - string-length('toc.xml'))"/>
          <xsl:choose>
            <xsl:when test="$toc/TOC/CONSPECT">
              <xsl:apply-templates select="$toc/TOC/CONSPECT" mode="summary">
                <xsl:with-param name="folder" select="$folder"/>
              </xsl:apply-templates>
            </xsl:when>
            <xsl:otherwise><div class="empty">Порожньо</div></xsl:otherwise>
          </xsl:choose>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="toc-tree">
            <xsl:with-param name="toc" select="$toc"/>
            <xsl:with-param name="root" select="$root"/>
            <xsl:with-param name="kind">
              <xsl:choose>
                <xsl:when test="@id = 'biblio4'">chapter</xsl:when>
                <xsl:when test="@id = 'iblio4'">lesson</xsl:when>
                <xsl:otherwise>task</xsl:otherwise>
              </xsl:choose>
            </xsl:with-param>
            <xsl:with-param name="deletable">
              <xsl:choose>
                <xsl:when test="@id = 'biblio2' or @id = 'biblio3' or @id = 'biblio6' or @id = 'iblio4'">true</xsl:when>
                <xsl:otherwise>false</xsl:otherwise>
              </xsl:choose>
            </xsl:with-param>
            <xsl:with-param name="lessons" select="@id = 'iblio4'"/>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </details>
  </xsl:template>

  <!-- The library of summaries: chapters of pages; a page lies in
       doc/<chapter file>_data/<page file>.xml. -->
  <xsl:template match="CONSPECT[CONSPECT]" mode="summary">
    <xsl:param name="folder"/>
    <details open="open">
      <summary class="theme" ctType="book"><xsl:value-of select="TITLE"/></summary>
      <xsl:apply-templates select="CONSPECT[CONSPECT]" mode="summary">
        <xsl:with-param name="folder" select="$folder"/>
      </xsl:apply-templates>
      <xsl:if test="CONSPECT[not(CONSPECT)]">
        <ul class="entries">
          <xsl:apply-templates select="CONSPECT[not(CONSPECT)]" mode="summary">
            <xsl:with-param name="folder" select="$folder"/>
          </xsl:apply-templates>
        </ul>
      </xsl:if>
    </details>
  </xsl:template>

  <xsl:template match="CONSPECT" mode="summary">
    <xsl:param name="folder"/>
    <xsl:if test="parent::CONSPECT">
      <li>
        <a itemType="treeLeaf" ctType="conspect" delStatus="false"
           href="{concat($folder, 'doc/', ../@file, '_data/', @file, '.xml')}">
          <xsl:value-of select="TITLE"/>
        </a>
      </li>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
